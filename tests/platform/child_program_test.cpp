// Starting host children: what cannot start is a DOS error, never a crash, and
// arguments of any length are built without a fixed buffer.
#include "platform/child_program.h"

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ChildProgram, StartFailuresAreDosErrors) {
  karto::testing::TempDir temp("karto_child");
  temp.Write("plain.txt", "no program");
  temp.Write("out/.keep", "");
  const std::vector<std::pair<dos::ChildProgram, uint16_t>> cases = {
      {{{"/nonexistent/karto-program"}, ""}, dos::kFileNotFound},
      {{{temp / "plain.txt"}, ""}, dos::kAccessDenied},  // not executable
      {{{"/bin/true"}, "/nonexistent/karto-folder"}, dos::kFileNotFound},
      {{{}, ""}, dos::kFileNotFound},
      // More than the host passes to a program: refused, not cut.
      {{{"/bin/true", std::string(200000, 'x')}, ""}, dos::kAccessDenied},
  };
  for (const auto& [child, error] : cases) {
    const std::string name = child.arguments.empty() ? "(none)" : child.arguments[0];
    EXPECT_EQ(dos::RunChild(child), error) << name;
  }
  // Long arguments that the host does pass arrive whole.
  const std::string longWord(100000, 'y');
  EXPECT_EQ(dos::RunChild({{"/bin/sh", "-c", "printf %s \"$1\" > '" + temp / "out/long" + "'", "sh", longWord}, ""}),
            dos::kOk);
  EXPECT_EQ(temp.Read("out/long"), longWord);
  // A child that starts is a success whatever it returns.
  EXPECT_EQ(dos::RunChild({{"/bin/false"}, temp.path()}), dos::kOk);
}

}  // namespace
