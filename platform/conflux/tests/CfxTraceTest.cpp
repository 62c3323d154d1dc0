/*
 * Checks which trace levels are switched on by the CFX_TRACE variable and what the trace functions
 * write. TraceCapture sets the variable, sends the output to a scratch file and has the trace read
 * its settings again; its destructor undoes this, so the tests don't influence each other.
 */
#include "CfxHub.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Trace output into a file for the test's duration, levels as the variable says.
class TraceCapture {
public:
  explicit TraceCapture(const char* variable) {
    if (variable)
      setenv("CFX_TRACE", variable, 1);
    else
      unsetenv("CFX_TRACE");
    m_fd = ::open(m_folder.file("trace.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Comes after the variable is set and the file is open, since this call makes both take
    // effect.
    CfxTrace_reconfigure(m_fd);
  }
  ~TraceCapture() {
    unsetenv("CFX_TRACE");
    // The trace lets go of the descriptor before it is closed, so nothing is written to a number
    // that may by then belong to another file.
    CfxTrace_reconfigure(-1);
    ::close(m_fd);
  }
  std::string text() const {
    std::ifstream in(m_folder.file("trace.txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

private:
  plenviatest::ScratchFolder m_folder{"conflux-trace"};
  int m_fd = -1;
};

} // namespace

TEST(CfxTrace, LevelsAreOnlyOnWhenTheVariableNamesThem) {
  struct Case {
    const char* variable;
    bool one, two;
  };
  // Names are matched whole and by case, in any order, between commas or semicolons.
  const Case cases[] = {
      {nullptr, false, false},
      {"", false, false},
      {"TraceOne", true, false},
      {"TraceTwo,TraceOne", true, true},
      {"Other; TraceTwo", false, true},
      {"all", true, true},
      {"*", true, true},
      {"traceone", false, false},
  };
  // Registered once, before any capture, so it has to follow every new setting; "TraceTwo" is
  // asked for again under each.
  CfxTraceLevel one = CfxTrace_registerLevel("TraceOne", __FILE__);
  for (const Case& c : cases) {
    TraceCapture capture(c.variable);
    CfxTraceLevel two = CfxTrace_registerLevel("TraceTwo", __FILE__);
    EXPECT_EQ(CfxTrace_isEnabled(one) != 0, c.one) << (c.variable ? c.variable : "(unset)");
    EXPECT_EQ(CfxTrace_isEnabled(two) != 0, c.two) << (c.variable ? c.variable : "(unset)");
    EXPECT_EQ(two, CfxTrace_registerLevel("TraceTwo", "other.cpp")) << "one level per name";
  }
  EXPECT_EQ(CfxTrace_isEnabled(nullptr), 0);
  EXPECT_EQ(CfxTrace_registerLevel("", __FILE__), nullptr);
}

TEST(CfxTrace, ScopesIndentAndPrintGoesToTheOutput) {
  TraceCapture capture("Outer");
  CfxTraceLevel outer = CfxTrace_registerLevel("Outer", __FILE__);
  CfxTraceLevel off = CfxTrace_registerLevel("OffLevel", __FILE__);
  CfxTraceToken a = CfxTrace_entering(outer, "Kit::send", "Kit.cpp", 10);
  ASSERT_NE(a, nullptr);
  // A level that is off gives a null token, which CfxTrace_exiting() must accept, and must not
  // deepen the indent.
  EXPECT_EQ(CfxTrace_entering(off, "Kit::quiet", "Kit.cpp", 20), nullptr);
  CfxTraceToken b = CfxTrace_entering(outer, "Kit::inner", "Kit.cpp", 30);
  CfxTrace_print("Kit.cpp", 31, "sent 12 bytes\n");
  CfxTrace_exiting(b);
  CfxTrace_exiting(nullptr);
  CfxTrace_exiting(a);
  // Each open scope indents by two spaces, and a printed text stands one step deeper than the
  // scope it is in.
  EXPECT_EQ(capture.text(),
            "> Kit::send (Kit.cpp:10)\n"
            "  > Kit::inner (Kit.cpp:30)\n"
            "    Kit.cpp:31: sent 12 bytes\n"
            "  < Kit::inner\n"
            "< Kit::send\n");
}
