#pragma once
// sarnelo-cli library: the library of typical products from a script or an
// ERP system.

#include "CommandSupport.h"

namespace sarnelo::cli {

// library DIR add-to-order PRODUCT_ARTICLE QUANTITY ORDER: the parts of the
// product with this article, each count × quantity, into the order (made
// when unknown), in one transaction.
int libraryCommand(Context& c);

} // namespace sarnelo::cli
