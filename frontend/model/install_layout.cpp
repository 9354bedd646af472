#include "install_layout.h"

#include <system_error>

// The installed folders relative to the programs' folder, set by the build
// from the install directories it was configured with.
#ifndef KESTRA_LIBRARY_FROM_PROGRAM
#define KESTRA_LIBRARY_FROM_PROGRAM "../lib/kestra"
#endif
#ifndef KESTRA_GUIDE_FROM_PROGRAM
#define KESTRA_GUIDE_FROM_PROGRAM "../share/doc/kestra"
#endif

namespace kestra {
namespace {

namespace fs = std::filesystem;

// The build-folder copy when it exists, else the installed one (which the
// caller reports by name when it is missing too).
fs::path BuildOrInstalled(const fs::path& program_folder, const fs::path& in_build,
                          const char* installed_folder) {
  std::error_code ec;
  const fs::path beside = program_folder / in_build;
  if (fs::is_regular_file(beside, ec)) return beside;
  return (program_folder / installed_folder / in_build.filename()).lexically_normal();
}

}  // namespace

fs::path EngineLibraryPath(const fs::path& program_folder) {
  return BuildOrInstalled(program_folder, kEngineLibraryName, KESTRA_LIBRARY_FROM_PROGRAM);
}

fs::path DocumentPath(const fs::path& program_folder, const fs::path& name) {
  return BuildOrInstalled(program_folder, fs::path("docs") / name,
                          KESTRA_GUIDE_FROM_PROGRAM);
}

fs::path UserGuidePath(const fs::path& program_folder) {
  return DocumentPath(program_folder, "user-guide.html");
}

}  // namespace kestra
