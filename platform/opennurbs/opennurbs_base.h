// Library start and end of our openNURBS value types, and the object kinds
// that geometry objects report.
#pragma once

class ON {
 public:
  // Counted: every Begin needs one End. The value types work without a
  // Begin; the count lets owners (the model managers) check their pairing.
  static void Begin();
  static void End();
  static int BeginCount();

  enum object_type : unsigned int {
    unknown_object_type = 0,
    mesh_object = 0x20,
  };
};
