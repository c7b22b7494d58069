// The plain-function interface of the build-file generator: every function
// acts on the one process-wide generator (CconvergekorvoApp::Instance), so a
// host program can drive slicing output, read an existing build file back
// for its time, material and extents, and encipher or decipher buffers with
// a key. The order the functions support: settings, AddSliceModel per slice
// file, CreateKorvoFile, then the estimates. korvoit itself calls none of
// them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Direction of the cipher functions: this value deciphers, any other
// enciphers.
inline constexpr int CIPHER = 1;

void SetFirmwareVersion(const std::string& version);
void SetMinFirmwareVersion(const std::string& version);
void SetXandYsize(float x, float y);
void SetPlatformCenterOffsets(float x, float y);
void SetAdvancedParams(bool supportBorders, bool fineMode, float perf1, float perf2);
void OverrideBuildTemp(int temperature);

// As the member AddSliceModel; its result.
int AddSliceModel(const std::string& path, int printerType, int material, float thickness,
                  int extruder, int hatchPattern, float interiorSpacing, int diamondLayers);
// Sets the two soluble-support flags, then AddSliceModel without diamond
// layers.
int AddSliceSoluble(const std::string& path, int printerType, int material, float thickness,
                    int extruder, int hatchPattern, float interiorSpacing, bool wssBorders,
                    bool wssHatchUnsorted);
// Builds the material records from (type, code) of extruders 1 to 3 and
// writes the build file; the result of ConvergeKorvo (0 when written).
int CreateKorvoFile(const std::string& path, float float1, float float2, int int1, bool flag,
                    int type1, int code1, int type2, int code2, int type3, int code3,
                    float layerThickness, int supportExtruder, int raftExtruder,
                    int sidewalkExtruder, int density, int printerType);

// 1 asks a running build to stop before its next layer; any other value
// withdraws the request.
void ConvergeAbort(int value);
void ConvergeDestroy();

float GetBTETime();
float GetExtruderLength(int extruder);
float GetExtruderWeightInGrams(int extruder);

// Stand-alone estimate of an enciphered build file: minutes and filament.
// 0, or 1 when the file cannot be read.
int RunBTE(const std::string& path, float& minutes, float& material);
// As RunBTE, and keeps the file's moves for GetKorvoData; extents in printer
// coordinates. Resets the load progress first.
int LoadKorvoFile(const std::string& path, float& minutes, float& material, int& vertexCount,
                  float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ);
// Five floats per move of the last LoadKorvoFile (buffer is resized); 1 when
// nothing is loaded.
int GetKorvoData(std::vector<float>& buffer);

// Load progress of LoadKorvoFile in percent; safe to read from another
// thread.
void updateLoadKorvoProgress(int percent);
int GetKorvoProgress();

// Enciphers length bytes of buffer in place under key. The cipher works in
// 8-byte blocks and would pad past the buffer, so length must be a multiple
// of 8: 1 and nothing touched otherwise (or for a null buffer or negative
// length). 0 when done.
int SaveEncryptFile(char* buffer, int length, const std::string& key);
// Deciphers length bytes of buffer in place under key. Only whole 8-byte
// blocks are ciphertext: 1 and nothing touched for any other length (or a
// null buffer or negative length). 0 when done.
int LoadDecryptFile(char* buffer, int length, const std::string& key);
