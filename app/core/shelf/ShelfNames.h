// The names the shelf's models bear, for whoever names a new file that goes
// onto the shelf (the print file made by a Print press, the one the user
// saves under a name). The storage manager implements it. Main thread only.
#pragma once

#include <QString>

class ShelfNames {
 public:
  virtual ~ShelfNames() = default;
  // A shelf model bears the name.
  virtual bool hasModelNamed(const QString& name) = 0;
};
