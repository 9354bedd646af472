// Where the programs find the engine library and the user guide: beside
// the program in the build folder, else where `cmake --install` puts them
// relative to the program's folder, so an installed tree can be moved.
#pragma once

#include <filesystem>

namespace kestra {

inline constexpr char kEngineLibraryName[] = "libKestra2015_DLL.so";

std::filesystem::path EngineLibraryPath(const std::filesystem::path& program_folder);
// A document of docs/ ("user-guide.html", "engine.md", "verification.md").
std::filesystem::path DocumentPath(const std::filesystem::path& program_folder,
                                   const std::filesystem::path& name);
std::filesystem::path UserGuidePath(const std::filesystem::path& program_folder);

}  // namespace kestra
