// What follows a switch of the server environment on the application
// settings panel, in this order: the server table switched, the user's data
// cleaned up, the main window's tabs refreshed. The window's page factory
// implements it. Main thread only.
#pragma once

#include <QString>

class ServerEnvironmentChange {
 public:
  virtual ~ServerEnvironmentChange() = default;
  // Switches the server table to the environment of a key (the settings
  // panel has stored it for the next launches).
  virtual void editUrlsForType(const QString& key) = 0;
  // The clean-up after a change of environment: the user is signed out,
  // then every cloud transfer asked for before ends.
  virtual void deleteUserDataifLoggedIn() = 0;
  // The main window refreshes its tabs (0 staging, 1 pre-production, 2
  // production).
  virtual void didSelectSegmentIndex(int segment) = 0;
};
