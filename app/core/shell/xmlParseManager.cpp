/*
 * Reads a page's navigation XML into the records behind the toolbar and menus, and cuts a
 * request's query into decoded pieces. parseXML() resets the state of the last document and pulls
 * tokens: startElement() opens a record, characters() gathers text, and endElement() hands the
 * text over before it adds the record to its menu. Records are filled while reading, so a document
 * that fails part way leaves what was read up to that point.
 */
#include "app/core/shell/xmlParseManager.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace navigation_xml {

// Percent-decodes a text as UTF-8; nothing when the bytes are not UTF-8.
std::optional<QString> percentDecoded(const QString& text) {
  // "%C3%A9" gives one accented letter, while "%FF" is no UTF-8 and gives nothing.
  const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The declared type QString makes the conversion run here; with auto it would be put off, and
  // hasError() below would be asked too early.
  QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return decoded;
}

// Strips less than trimmed(): line breaks at the ends stay. A text of blanks alone comes out
// empty, as start runs up to end.
QString trimBlanksAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(text.at(start))) ++start;
  while (end > start && blank(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

// An attribute's value; a null text when the element does not carry it.
QString attribute(const QXmlStreamAttributes& attributes, const char* name) {
  const QLatin1String key(name);
  return attributes.hasAttribute(key) ? attributes.value(key).toString() : QString();
}

// A missing attribute arrives as a null text, which leaves the flag at its present value.
void applyFlag(bool& flag, const QXmlStreamAttributes& attributes, const char* name) {
  StoreNavigation::applyFlagAttribute(flag, attribute(attributes, name));
}

}  // namespace navigation_xml

// When a key comes twice, the last value wins. Pieces that do not decode as UTF-8 are left out, so
// callers see them as missing.
QMap<QString, QString> xmlParseManager::parseQueryString(const QString& query) {
  QMap<QString, QString> pieces;
  const QString xmlKey = QStringLiteral("xml=");
  for (const QString& piece : query.split(QLatin1Char('&'))) {
    // Handled apart from other pieces because XML attributes contain "=" themselves: everything
    // after the first "xml=" is the value, uncut.
    const qsizetype xmlAt = piece.indexOf(xmlKey);
    if (xmlAt >= 0) {
      if (auto value =
              navigation_xml::percentDecoded(navigation_xml::trimBlanksAndTabs(piece.mid(xmlAt + xmlKey.size())))) {
        pieces.insert(QStringLiteral("xml"), *value);
      }
      continue;
    }
    // A piece without "=" is skipped, which also ensures that parts has at least two entries. For
    // "a=b=c" the value is "b".
    if (!piece.contains(QLatin1Char('='))) continue;
    const QStringList parts = piece.split(QLatin1Char('='));
    const auto key = navigation_xml::percentDecoded(parts.at(0));
    const auto value = navigation_xml::percentDecoded(parts.at(1));
    if (key && value) pieces.insert(*key, *value);
  }
  return pieces;
}

// Null until some page has carried a cart count. The pointer leads to the shared record, so its
// contents change with later pages.
const CartCount* xmlParseManager::getCartCount() const {
  const CartCount& shared = CartCount::getSharedInstance();
  return shared.seen ? &shared : nullptr;
}

bool xmlParseManager::parseXML(const QString& document, QString* error) {
  // The back, forward and search-bar records are not reset here, so a document that lacks them
  // keeps those of an earlier one.
  leftMenu_ = LeftMenu();
  elementCheck_.clear();
  valueElement_.clear();
  pendingLength_.fill(-1);
  current_ = Current::None;
  accountsEmptied_ = false;
  loginAccountSeen_ = false;
  // Set before reading, so it is true after a failed parse as well; parseSuccess_ tells the two
  // apart.
  hasParsed_ = true;

  QXmlStreamReader reader(document);
  reader.setNamespaceProcessing(false);
  QString failure;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        // No document type and so no entity of its own.
        failure = QStringLiteral("a document type declaration is not accepted");
        break;
      case QXmlStreamReader::StartElement:
        startElement(reader.name().toString(), reader.attributes());
        break;
      case QXmlStreamReader::Characters:
        characters(reader.text().toString());
        break;
      case QXmlStreamReader::EndElement:
        endElement();
        break;
      case QXmlStreamReader::EntityReference:
        // The predefined entities, such as amp and lt, are delivered as ordinary characters and do
        // not end up here.
        failure = QStringLiteral("an entity reference is not accepted");
        break;
      default:
        break;
    }
    // The breaks above leave only the switch; this one stops the reading.
    if (!failure.isEmpty()) break;
  }
  if (failure.isEmpty() && reader.hasError()) {
    failure = QStringLiteral("%1 (line %2, column %3)")
                  .arg(reader.errorString())
                  .arg(reader.lineNumber())
                  .arg(reader.columnNumber());
  }
  // Matters when reading stopped inside an element: no endElement() came for it, so text gathered
  // for the cart count or the back button would be lost.
  giveTexts();
  parseSuccess_ = failure.isEmpty();
  // On success this empties the caller's text.
  if (error) *error = failure;
  return parseSuccess_;
}

// Lets the first Account of a document clear the old list even without a RightMenu around it,
// while the accounts after it add to the new list.
void xmlParseManager::emptyAccountsOnce() {
  if (accountsEmptied_) return;
  accountsEmptied_ = true;
  getRightMenu().accounts.clear();
}

void xmlParseManager::startElement(const QString& name, const QXmlStreamAttributes& attributes) {
  // Set for every element, known or not, and not put back when a child ends; endElement() relies
  // on this.
  elementCheck_ = name;
  if (name == QLatin1String("LeftMenu")) {
    leftMenu_.leftMenueID = navigation_xml::attribute(attributes, "id");
    navigation_xml::applyFlag(leftMenu_.shouldDisplay, attributes, "display");
  } else if (name == QLatin1String("Filter")) {
    // Text still waiting belongs to the record being replaced, for instance when a Filter starts
    // inside another, and must not be given to the new one.
    dropText(TextTarget::Filter);
    filter_ = LeftMenuFilters();
    filter_.filterID = navigation_xml::attribute(attributes, "id");
    navigation_xml::applyFlag(filter_.isChecked, attributes, "checked");
    current_ = Current::Filter;
  } else if (name == QLatin1String("Category")) {
    dropText(TextTarget::Category);
    category_ = LeftMenuCategories();
    category_.CategoryID = navigation_xml::attribute(attributes, "id");
    navigation_xml::applyFlag(category_.isChecked, attributes, "checked");
    if (attributes.hasAttribute(QLatin1String("url")))
      category_.CategoryUrl = navigation_xml::attribute(attributes, "url");
    current_ = Current::Category;
  } else if (name == QLatin1String("RightMenu")) {
    // A page's right menu replaces the accounts of the last one; a page
    // without one keeps them.
    accountsEmptied_ = false;
    // The flag was just cleared, so a second RightMenu in one document empties the list again and
    // only the accounts from there on remain.
    emptyAccountsOnce();
    RightMenu& menu = getRightMenu();
    menu.rightMenuID = navigation_xml::attribute(attributes, "id");
    // The menu record outlives the document: without a "true" or "false" here, the earlier page's
    // setting stays.
    navigation_xml::applyFlag(menu.shouldDisplay, attributes, "display");
  } else if (name == QLatin1String("Account")) {
    emptyAccountsOnce();
    dropText(TextTarget::Account);
    account_ = RightMenuAccounts();
    account_.accountID = navigation_xml::attribute(attributes, "id");
    navigation_xml::applyFlag(account_.shouldDisplay, attributes, "display");
    if (attributes.hasAttribute(QLatin1String("url"))) account_.url = navigation_xml::attribute(attributes, "url");
    current_ = Current::Account;
    if (StoreNavigation::isLogoutAccountID(account_.accountID)) {
      // The observer hears of the account as its element starts, before its text is known and
      // before it joins the menu. Each logout account is reported, but only the first login
      // account of a document.
      if (observer_) observer_->logoutAccountSeen();
    } else if (StoreNavigation::isLoginAccountID(account_.accountID) && !loginAccountSeen_) {
      loginAccountSeen_ = true;
      if (observer_) observer_->loginAccountSeen();
    }
  } else if (name == QLatin1String("BackNavigation")) {
    dropText(TextTarget::Back);
    BackNavigation back;
    back.backNavigationID = navigation_xml::attribute(attributes, "id");
    navigation_xml::applyFlag(back.shouldDisplay, attributes, "display");
    backNavigation_ = back;
  } else if (name == QLatin1String("ForwardNavigation")) {
    ForwardNavigation forward;
    forward.forwardNavigationID = navigation_xml::attribute(attributes, "id");
    navigation_xml::applyFlag(forward.shouldDisplay, attributes, "display");
    forwardNavigation_ = forward;
  } else if (name == QLatin1String("CartCount")) {
    // Changed in place and not replaced, so a CartCount element without text keeps the earlier
    // count, and one without "display" keeps the earlier flag.
    CartCount& count = CartCount::getSharedInstance();
    count.cartCountID = navigation_xml::attribute(attributes, "id");
    navigation_xml::applyFlag(count.shouldDisplay, attributes, "display");
    count.seen = true;
  } else if (name == QLatin1String("SearchBar")) {
    SearchBar bar;
    bar.searchBarID = navigation_xml::attribute(attributes, "id");
    navigation_xml::applyFlag(bar.shouldDisplay, attributes, "display");
    searchBar_ = bar;
  }
}

// The text pieces of an element are gathered in one buffer; each record
// that shows them is given its text once, when the element ends (or the
// document does), as it stood after the record's last piece: gathering
// stays linear in the text however many pieces it comes in.
void xmlParseManager::characters(const QString& text) {
  // Blank pieces, such as the indentation between elements, are dropped. The others are trimmed
  // before joining.
  const QString piece = text.trimmed();
  if (piece.isEmpty()) return;
  valueElement_ += piece;
  const std::optional<TextTarget> target = targetOf(elementCheck_);
  if (target && (*target != TextTarget::Back || backNavigation_)) {
    // A later piece overwrites the length, so it covers all text gathered up to the record's
    // latest piece.
    pendingLength_[static_cast<std::size_t>(*target)] = valueElement_.size();
  }
}

// Elements not listed, ForwardNavigation and SearchBar among them, have their text gathered but
// given to no record.
std::optional<xmlParseManager::TextTarget> xmlParseManager::targetOf(const QString& element) {
  if (element == QLatin1String("Filter")) return TextTarget::Filter;
  if (element == QLatin1String("Category")) return TextTarget::Category;
  if (element == QLatin1String("Account")) return TextTarget::Account;
  if (element == QLatin1String("CartCount")) return TextTarget::CartCount;
  if (element == QLatin1String("BackNavigation")) return TextTarget::Back;
  return std::nullopt;
}

void xmlParseManager::giveTexts() {
  for (std::size_t i = 0; i < pendingLength_.size(); ++i) {
    const qsizetype length = pendingLength_[i];
    // A length of -1 means that no text is waiting, and the record keeps what it has.
    if (length < 0) continue;
    pendingLength_[i] = -1;
    // For an Account with "My" followed by a child element with "Shop", the buffer is "MyShop" and
    // the noted length 2 gives the account "My".
    const QString value = length == valueElement_.size() ? valueElement_ : valueElement_.left(length);
    switch (static_cast<TextTarget>(i)) {
      case TextTarget::Filter:
        filter_.fileterValue = value;
        break;
      case TextTarget::Category:
        category_.CategoryValue = value;
        break;
      case TextTarget::Account:
        account_.accountValue = value;
        break;
      case TextTarget::CartCount:
        CartCount::getSharedInstance().cartCountValue = value;
        break;
      case TextTarget::Back:
        if (backNavigation_) backNavigation_->backNavigationValue = value;
        break;
    }
  }
}

void xmlParseManager::dropText(TextTarget target) { pendingLength_[static_cast<std::size_t>(target)] = -1; }

void xmlParseManager::endElement() {
  // Has to come first: the records are copied into their lists below, and a text given later would
  // miss the copy.
  giveTexts();
  // The element that started last decides: an entry with a child element
  // is not completed by its own end.
  if (elementCheck_ == QLatin1String("Filter") && current_ == Current::Filter) {
    leftMenu_.filters.push_back(filter_);
    // Keeps the entry from being added twice: when the parent ends next, elementCheck_ still says
    // "Filter", and only current_ shows that the filter is done.
    current_ = Current::None;
  } else if (elementCheck_ == QLatin1String("Category") && current_ == Current::Category) {
    leftMenu_.categories.push_back(category_);
    current_ = Current::None;
  } else if (elementCheck_ == QLatin1String("Account") && current_ == Current::Account) {
    getRightMenu().accounts.push_back(account_);
    current_ = Current::None;
  }
  // giveTexts() has set all lengths back to -1, so none refers to the text cleared here.
  valueElement_.clear();
}
