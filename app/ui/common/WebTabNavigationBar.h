// Puts what a web tab's navigation XML decided into the main window: the
// right menu's link entries, the cart button, and while that tab is
// selected the left-menu button and panel, the back button and the
// account title. Main thread only.
#pragma once

class StoreLinks;
class WindowFrame;
struct NavigationBarState;

void populateNavigationBar(WindowFrame& window, const NavigationBarState& state);

// The web tabs are told their main window when it makes them; they give
// its left panels the links of the current environment.
class ParentWindowAware {
 public:
  virtual ~ParentWindowAware() = default;
  virtual void setParentWindowController(WindowFrame* window) = 0;
  virtual const StoreLinks* storeLinks() const { return nullptr; }
};
