// The search page of the web tabs: both tabs load the design feed's search
// page, with the searched text in its "data" value.
#pragma once

#include <QString>

// The design feed's search link followed by "&type=nimra&data=" and the
// text, percent-encoded as UTF-8.
QString performSearchWithText(const QString& designFeedSearchLink, const QString& text);

// A page that can show the search page for a text.
class SearchablePage {
 public:
  virtual ~SearchablePage() = default;
  virtual void loadSearchPage(const QString& text) = 0;
};
