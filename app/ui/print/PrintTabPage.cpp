/*
 * Builds the print tab's view from a registration, taking the tab's own parts from its controller
 * and the rest from the registration.
 */
#include "app/ui/print/PrintTabPage.h"

#include "app/core/shell/MainWindowParts.h"
#include "app/ui/print/PrintTabView.h"

PrintTabView* PrintTabPage::make(const PrintTabRegistration& registration, WindowFrame& window, QWidget* parent) {
  PrintTabViewController& printTab = *registration.printTab;
  // The values are matched to the members of Parts by position, so their order matters. The
  // pointers dereferenced here must be set; an empty settings function gives default sources.
  PrintTabView::Parts parts{printTab,
                            printTab.logic(),
                            printTab.tools(),
                            printTab.cartridges(),
                            printTab.printerChoice(),
                            *registration.printerTypes,
                            *registration.printers,
                            *registration.buildStatus,
                            registration.settings ? registration.settings() : PrintSettingsSources{},
                            *registration.navigation,
                            registration.settingsList,
                            registration.scheduler,
                            registration.printRequest};
  return new PrintTabView(std::move(parts), window, parent);
}
