/*
 * Reads text's leading decimal as an int64, giving 0 where ValueIn yields none.
 */
#include "updater/download/decimal_text.h"

#include "platform/decimal_text.h"

std::int64_t ReadDecimal(std::string_view text) {
  return platform::ReadLeadingDecimal(text).ValueIn<std::int64_t>().value_or(0);
}
