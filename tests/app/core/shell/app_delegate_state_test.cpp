/*
 * Checks that the current printer index counts only from 0 up to one below the number of printers.
 */
#include "app/core/shell/AppDelegateState.h"

#include <gtest/gtest.h>

namespace {

TEST(AppDelegateStateTest, CurrentPrinterIndexOutsideThePrinterListMeansNoPrinter) {
  AppDelegateState state;
  state.printers = {nullptr, nullptr};
  struct Case {
    int index;
    bool current;
  };
  // With two entries, 0 and 1 count. The entries are null because only the range matters.
  const Case cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {-2, false}, {100, false}};
  for (const Case& c : cases) {
    state.currentPrinterIndex = c.index;
    EXPECT_EQ(state.hasCurrentPrinter(), c.current) << c.index;
  }
  state.printers.clear();
  state.currentPrinterIndex = 0;
  EXPECT_FALSE(state.hasCurrentPrinter());
  EXPECT_EQ(state.currentPrinterModel(), nullptr);
}

}  // namespace
