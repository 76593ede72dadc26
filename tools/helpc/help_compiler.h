// Turns the plain-text help sources into the record file KARTO.HLP.
//
// Source format: a line "=== N" (N a help context, optionally followed by a comment)
// starts the page of context N; the following lines up to the next "===" line are
// the page's text lines in order, UTF-8, at most 78 characters each. A line starting
// with "@" is the page heading. Blank lines at the end of a page are dropped, so
// pages may be separated by blank lines; before the first page only blank lines
// may stand.
#pragma once

#include <string>
#include <vector>

namespace karto::helpc {

struct SourceFile {
  std::string name;  // shown in messages
  std::string text;  // the whole file, UTF-8
};

// The finished help file, or the list of problems ("file:line: context N: ...")
// that keep it from being built.
struct CompileResult {
  std::string file;
  std::vector<std::string> errors;
};

CompileResult CompileHelp(const std::vector<SourceFile>& sources);

}  // namespace karto::helpc
