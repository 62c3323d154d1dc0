// Under ThreadSanitizer: Qt converts and scales large images on its global
// thread pool (the cube's pictures, the mip chains of the resources), and
// Qt 5 hands the work to the pool and waits for it on futexes of its own
// mutexes and semaphores, in code that is not instrumented. The sanitizer
// sees the pool's threads and the caller touch the same memory with no
// order between them; those reports are Qt's, as are the software
// renderer's (see grafo_tests). The library itself runs on one thread.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PVNAVORAUI_TESTS_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(PVNAVORAUI_TESTS_TSAN)
// Visible, so that the sanitizer runtime finds it (the build hides symbols).
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:libQt5Core.so\n"
           "race:libQt5Gui.so\n"
           "race:swrast_dri.so\n"
           "mutex:swrast_dri.so\n";
}
#endif
