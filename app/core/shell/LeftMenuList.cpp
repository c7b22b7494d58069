/*
 * Flattens filters and categories into one list of rows and turns clicks on them into store links.
 * The populate calls store the records with their ON/OFF states, and refresh() must follow before
 * rows are read, because each row keeps an index into those records. A click runs through
 * selectRow() to updateDataForRow(), which either opens a category's own page or passes the whole
 * state list to the JavaScriptInterFace member. The link built there comes back through
 * reloadLink() and goes on to the delegate.
 */
#include "app/core/shell/LeftMenuList.h"

#include "app/core/shell/StoreLinks.h"
#include "app/logging/QRNLogging.h"

namespace {

// Row heights in points.
constexpr int kLeftHeaderRowHeight = 17;
constexpr int kLeftRowHeight = 33;

// Gives one state per record in record order, so position i in the states belongs to the record at
// i.
QStringList switchStates(std::size_t count, const std::function<bool(std::size_t)>& checked) {
  QStringList states;
  states.reserve(static_cast<qsizetype>(count));
  for (std::size_t i = 0; i < count; ++i) {
    states.append(QLatin1String(checked(i) ? LeftMenuList::kSwitchOn : LeftMenuList::kSwitchOff));
  }
  return states;
}

}  // namespace

LeftMenuList::LeftMenuList(const StoreLinks& links) : links_(links), javaScriptInterface_(links) {
  // The link for a choice is queued by the member, so it reaches reloadLink() after the click has
  // returned.
  javaScriptInterface_.setDelegate(this);
}

void LeftMenuList::populateFiltersWithArray(std::vector<LeftMenuFilters> filters) {
  filterValues_ = std::move(filters);
  fileterSwitchStates_ =
      switchStates(filterValues_.size(), [this](std::size_t i) { return filterValues_[i].isChecked; });
}

void LeftMenuList::populateCategoriesWithArray(std::vector<LeftMenuCategories> categories) {
  categoryValues_ = std::move(categories);
  categoriesSwitchStates_ =
      switchStates(categoryValues_.size(), [this](std::size_t i) { return categoryValues_[i].isChecked; });
}

void LeftMenuList::refresh() {
  std::vector<Row> rows;
  // The extra two are room for both headers. Two filters and three categories give seven rows, or
  // six with isHamburger_ set, which leaves out the Filters header.
  rows.reserve(filterValues_.size() + categoryValues_.size() + 2);
  if (!filterValues_.empty()) {
    if (!isHamburger_) rows.push_back({RowKind::Header, -1, QStringLiteral("Filters")});
    for (std::size_t i = 0; i < filterValues_.size(); ++i) {
      rows.push_back({RowKind::Filter, static_cast<int>(i), QString()});
    }
  }
  if (!categoryValues_.empty()) {
    rows.push_back({RowKind::Header, -1, QStringLiteral("Categories")});
    for (std::size_t i = 0; i < categoryValues_.size(); ++i) {
      rows.push_back({RowKind::Category, static_cast<int>(i), QString()});
    }
  }
  rows_ = std::move(rows);
}

const LeftMenuList::Row* LeftMenuList::rowAt(int row) const {
  if (row < 0 || row >= numberOfRows()) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

// A row outside the list is not a group row, so it gets the ordinary height, 33.
int LeftMenuList::heightOfRow(int row) const { return isGroupRow(row) ? kLeftHeaderRowHeight : kLeftRowHeight; }

bool LeftMenuList::isGroupRow(int row) const {
  const Row* found = rowAt(row);
  return found && found->kind == RowKind::Header;
}

bool LeftMenuList::rowChecked(const Row& row) const {
  // The switch states, not the records: a change updates only the states
  // until the next page fills the panel again.
  const QStringList& states = row.kind == RowKind::Filter ? fileterSwitchStates_ : categoriesSwitchStates_;
  return row.index < states.size() && states.at(row.index) == QLatin1String(kSwitchOn);
}

LeftMenuCell LeftMenuList::cellForRow(int row) const {
  LeftMenuCell cell;
  const Row* found = rowAt(row);
  if (!found) return cell;
  if (found->kind == RowKind::Header) {
    cell.identifier = QStringLiteral("TextCell");
    cell.text = found->title;
    return cell;
  }
  cell.identifier = QStringLiteral("MainCell");
  cell.text = found->kind == RowKind::Filter ? filterValues_[static_cast<std::size_t>(found->index)].fileterValue
                                             : categoryValues_[static_cast<std::size_t>(found->index)].CategoryValue;
  cell.showsArrow = isHamburger_;
  cell.showsCheckButton = !isHamburger_;
  cell.checked = rowChecked(*found);
  return cell;
}

void LeftMenuList::selectRow(int row) {
  const Row* found = rowAt(row);
  if (!found || found->kind == RowKind::Header) return;
  // Inverted here because updateDataForRow() takes the wanted state and does not toggle.
  updateDataForRow(row, !rowChecked(*found));
}

void LeftMenuList::updateDataForRow(int row, bool state) {
  const Row* found = rowAt(row);
  if (!found || found->kind == RowKind::Header) return;
  const auto index = static_cast<std::size_t>(found->index);
  if (found->kind == RowKind::Category) {
    // With isHamburger_ set a category is a link rather than a switch: its page opens and no state
    // changes.
    if (isHamburger_) {
      openCategory(categoryValues_[index]);
      return;
    }
    categoriesSwitchStates_[found->index] = QLatin1String(state ? kSwitchOn : kSwitchOff);
    // The IDs are collected in the order of the states, since the receiver pairs them by position:
    // OFF, ON with IDs 7, 9 selects 9.
    QStringList ids;
    for (const LeftMenuCategories& category : categoryValues_) ids.append(category.CategoryID);
    javaScriptInterface_.leftMenuCategoriesOptionsSelected(categoriesSwitchStates_, ids);
    return;
  }
  // With isHamburger_ set a click on a filter row changes no state and builds no link.
  if (isHamburger_) return;
  fileterSwitchStates_[found->index] = QLatin1String(state ? kSwitchOn : kSwitchOff);
  QStringList ids;
  for (const LeftMenuFilters& filter : filterValues_) ids.append(filter.filterID);
  javaScriptInterface_.leftMenuFileterOptionsSelected(fileterSwitchStates_, ids);
}

void LeftMenuList::openCategory(const LeftMenuCategories& category) {
  QUrl resolved;
  // A store page goes to the delegate and an external one to openExternally_; when that receiver
  // is not set, the click has no effect.
  switch (pageLinkTarget(category.CategoryUrl, links_, &resolved)) {
    case PageLinkTarget::StoreTab:
      if (delegate_) delegate_->linkToRefresh(resolved.toString());
      break;
    case PageLinkTarget::ExternalBrowser:
      if (openExternally_) openExternally_(resolved);
      break;
    case PageLinkTarget::Ignored:
      QRNLogWarn(QStringLiteral("leftmenuview: category link not opened: %1").arg(category.CategoryUrl));
      break;
  }
}

void LeftMenuList::mouseDown() {
  if (delegate_) delegate_->mouseDownLeftMenuView();
}

void LeftMenuList::reloadLink(const QString& link) {
  if (delegate_) delegate_->linkToRefresh(link);
}
