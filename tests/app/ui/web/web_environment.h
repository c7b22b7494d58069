// Test support for the browser tests: the program's one off-the-record
// browser profile.
#pragma once

class QWebEngineProfile;

namespace web_test {
extern QWebEngineProfile* profile_;
QWebEngineProfile& profile();
}  // namespace web_test
