// Applying one store page's navigation to the menus: 500 right-menu
// accounts become link entries that replace the previous page's, and 200
// filters fill the design filter panel. Measured on the menus' logic alone
// and on the panels with their lists shown, laid out and drawn (run under
// xvfb-run).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <vector>

#include "app/core/shell/StoreLinks.h"
#include "app/core/shell/StoreNavigationRecords.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/RightMenuView.h"

namespace {

// Times putting one page's accounts and filters into the right and left menus, once on the list
// objects and once on shown widgets. The page is made before the timed loop, but its link entries
// are made inside it, so that conversion counts in the figure. Both benchmarks insert a set of
// links before timing starts, so the first timed pass also finds a previous page in place. The
// loops then read each row or process the pending events, so that work put off until then is
// measured too.
constexpr int kAccounts = 500;
constexpr int kFilters = 200;

struct Page {
  std::vector<RightMenuAccounts> accounts;
  std::vector<LeftMenuFilters> filters;
};

Page makePage() {
  Page page;
  for (int i = 0; i < kAccounts; ++i) {
    RightMenuAccounts account;
    account.accountID = QStringLiteral("account%1").arg(i);
    account.accountValue = QStringLiteral("Account entry %1").arg(i);
    account.url = QStringLiteral("https://store.example.test/a/%1").arg(i);
    page.accounts.push_back(account);
  }
  for (int i = 0; i < kFilters; ++i) {
    LeftMenuFilters filter;
    filter.filterID = QStringLiteral("F%1").arg(i);
    filter.fileterValue = QStringLiteral("Filter %1").arg(i);
    // Checks rows 0, 3, 6 and so on up to 198, which is 67 of the 200 filters.
    filter.isChecked = i % 3 == 0;
    page.filters.push_back(filter);
  }
  return page;
}

RightMenuEntries fixedEntries() {
  RightMenuEntries entries;
  for (int type : {RightMenuLogin, RightMenuAppSettings, RightMenuHelp, RightMenuAbout}) {
    entries.push_back(std::make_shared<RightMenuData>(type));
  }
  return entries;
}

// Makes new RightMenuData objects on each call, so no pass reuses the entries of the one before.
// The loop follows what linkAccounts answers, not page.accounts itself.
RightMenuEntries linkEntries(const Page& page) {
  RightMenuEntries links;
  for (const RightMenuAccounts& account : StoreNavigation::linkAccounts(page.accounts)) {
    links.push_back(std::make_shared<RightMenuData>(makeRightMenuLink(account)));
  }
  return links;
}

// Constructed during static initialization, before main runs, and used by both benchmarks for
// their left menu.
const FixedStoreLinks kLinks(QStringLiteral("https://store.example.test/feed"),
                             {QStringLiteral("store.example.test")});

void BM_ApplyPageToMenuLogic(benchmark::State& state) {
  const Page page = makePage();
  RightMenuList right;
  right.populateRightMenuValuesWithArray(fixedEntries());
  right.insertInRightMenuValues(linkEntries(page));  // the previous page
  LeftMenuList left(kLinks);
  for (auto _ : state) {
    right.insertInRightMenuValues(linkEntries(page));
    // DoNotOptimize keeps the compiler from dropping row reads whose results are otherwise unused.
    for (int row = 0; row < right.numberOfRows(); ++row)
      benchmark::DoNotOptimize(right.cellForRow(row));
    left.populateFiltersWithArray(page.filters);
    left.populateCategoriesWithArray({});
    left.refresh();
    for (int row = 0; row < left.numberOfRows(); ++row)
      benchmark::DoNotOptimize(left.cellForRow(row));
  }
}
// Runs the benchmark five times and reports only the aggregates, such as mean, median and standard
// deviation.
BENCHMARK(BM_ApplyPageToMenuLogic)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ApplyPageToMenuViews(benchmark::State& state) {
  const Page page = makePage();
  RightMenuView right;
  LeftMenuView left(kLinks);
  // Both panels get the same fixed size, so the area to lay out and draw does not depend on their
  // contents.
  right.resize(282, 600);
  left.resize(282, 600);
  right.populateRightMenuValuesWithArray(fixedEntries());
  right.insertInRightMenuValues(linkEntries(page));
  right.refresh();
  right.show();
  left.show();
  // Handles the events of the first show before timing; otherwise the first pass would pay for
  // them.
  QApplication::processEvents();
  for (auto _ : state) {
    right.insertInRightMenuValues(linkEntries(page));
    right.refresh();
    left.populateFiltersWithArray(page.filters);
    left.populateCategoriesWithArray({});
    left.refresh();
    // Until both lists are laid out and drawn.
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ApplyPageToMenuViews)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
