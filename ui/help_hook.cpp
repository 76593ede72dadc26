/*
 * Passes the current help context to whatever procedure is installed in the toolkit state.
 */
#include "ui/help_hook.h"

#include "ui/toolkit_state.h"

namespace karto {

void CallHelp() {
  const ToolkitState& toolkit = Toolkit();
  if (toolkit.helpProcedure) toolkit.helpProcedure(toolkit.helpContext);
}

}  // namespace karto
