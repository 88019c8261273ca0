/*
 * Deletes a data folder's progress store and its journal files, carrying on after a failure so
 * that one run removes as much as it can.
 */
#include "app/save_reset.h"

#include <filesystem>
#include <system_error>

bool ResetSave(const std::string& data_dir, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  const fs::path store = fs::path(data_dir) / kSaveFile;
  bool removed_any = false, ok = true;
  // The journal files first: a store whose journal is gone but whose file stays is still whole.
  for (const char* side : {"-wal", "-shm", "-journal", ""}) {
    const fs::path file = store.string() + side;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as present and the
    // link itself is removed, not its target.
    if (!fs::exists(fs::symlink_status(file, ec))) continue;
    if (fs::remove(file, ec)) {
      out << "nimbet: removed " << file.string() << "\n";
      removed_any = true;
    } else {
      err << "nimbet: cannot remove " << file.string() << ": " << ec.message() << "\n";
      ok = false;
    }
  }
  if (!removed_any && ok) out << "nimbet: no save in " << data_dir << "; nothing removed\n";
  if (removed_any && ok)
    out << "nimbet: the next start begins at the first form; the pictures in " << data_dir
        << " stay\n";
  return ok;
}
