/*
 * A reset overwrites the one static object, so references to it stay valid.
 */
#include "catalogue/catalogue_state.h"

namespace karto {

CatalogueState& Catalogue() {
  static CatalogueState state;
  return state;
}

void ResetCatalogueState() { Catalogue() = CatalogueState{}; }

}  // namespace karto
