// Keys of the settings list and the user defaults that the areas read and
// write, and the values the launch stores.
#pragma once

namespace VelmoraKeys {
inline constexpr const char* kDefaultsVersion = "com.velmora.defaultsVersion";
inline constexpr const char* kFirstLaunch = "firstlaunch";
inline constexpr const char* kFirstPrintHelp = "com.velmora.firstPrintHelp";
inline constexpr const char* kFirstShelfProgressHelp = "com.velmora.firstShelfProgressHelp";
inline constexpr const char* kFirstPrintProgressHelp = "com.velmora.firstPrintProgressHelp";
inline constexpr const char* kIsDefaultKorvoSet = "com.velmora.isDefaultKorvoSet";
inline constexpr const char* kDefaultKorvo = "com.velmora.defaultKorvo";
inline constexpr const char* kVelmoraUrls = "com.velmora.velmoraurls";
inline constexpr const char* kPrintSettings = "com.velmora.printSettings";
inline constexpr const char* kAppleLanguages = "AppleLanguages";
inline constexpr const char* kKorvoGenerationUrlMode = "com.velmora.KorvoGenerationURLMode";
// The production server environment.
inline constexpr const char* kProductionEnvironmentKey = "9d03be71-6a2c-4f18-b8e0-2c7d19ae36b4";
// The offline printer's type after a version change: the Verdalo edition.
inline constexpr const char* kDefaultOfflinePrinter = "VRD";
// The production cloud slicing service.
inline constexpr int kProductionKorvoGenerationUrlMode = 3;
}  // namespace VelmoraKeys
