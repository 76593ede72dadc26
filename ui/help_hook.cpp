#include "ui/help_hook.h"

namespace karto {

uint8_t helpContext = 0;
HelpProcedure helpProcedure = nullptr;

void CallHelp() {
  if (helpProcedure) helpProcedure(helpContext);
}

}  // namespace karto
