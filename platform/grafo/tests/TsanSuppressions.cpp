// Under ThreadSanitizer: the software renderer synchronises its worker
// threads in code that is not instrumented, so the sanitizer sees its mutex
// and condition variable teardown race with the workers. Those reports are
// the driver's, not the layer's, as are the mutexes of its own that it
// destroys while the sanitizer still counts them as held by its rasterizer
// thread.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GRAFO_TESTS_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(GRAFO_TESTS_TSAN)
// Visible, so that the sanitizer runtime finds it (the build hides symbols).
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n"
           "mutex:swrast_dri.so\n";
}
#endif
