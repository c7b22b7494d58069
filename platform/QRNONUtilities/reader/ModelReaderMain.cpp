// velmora-model-reader: reads one OBJ or 3DS file for the application in a
// process of its own (platform/QRNONUtilities/QRNModelReaderProcess.h).
#include "platform/QRNONUtilities/QRNModelReaderChild.h"
#include "platform/QRNONUtilities/reader/AssimpMeshes.h"

int main(int argc, char** argv) { ModelReaderMain(argc, argv, ReadAssimpMeshes); }
