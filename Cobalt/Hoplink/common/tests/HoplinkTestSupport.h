#pragma once

// Helpers of the interop kit's tests: the trace into a file for the life of
// an object, and the check that a written document is well-formed XML for
// another reader (xmllint).

#include "Hoplink/common/XmlNode.h"

#include "CfxHub.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace hoplinktest {

// Trace output of the named levels (CFX_TRACE syntax) into a file.
class TraceFile {
public:
  explicit TraceFile(const char* levels) {
    setenv("CFX_TRACE", levels, 1);
    m_fd = ::open(m_folder.file("trace.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CfxTrace_reconfigure(m_fd);
  }
  ~TraceFile() {
    unsetenv("CFX_TRACE");
    CfxTrace_reconfigure(-1);
    ::close(m_fd);
  }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  std::string text() const {
    std::ifstream in(m_folder.file("trace.txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool has(const std::string& piece) const { return text().find(piece) != std::string::npos; }

private:
  plenviatest::ScratchFolder m_folder{"hoplink-trace"};
  int m_fd = -1;
};

// 0 when xmllint reads the text as well-formed XML; -1 without xmllint.
inline int XmllintStatus(const std::string& text) {
  if (!plenviatest::HaveProgram("xmllint")) return -1;
  plenviatest::ScratchFolder folder("hoplink-xml");
  const std::string file = folder.file("message.xml");
  std::ofstream(file, std::ios::binary) << text;
  return plenviatest::RunProgram({"xmllint", "--noout", file});
}

} // namespace hoplinktest
