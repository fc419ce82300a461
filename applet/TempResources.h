// The embedded resources of an applet as temporary files: each is written to
// "\temp\<path sum>_<identifier>.tmp" while the applet loads, and the names are
// kept in one process-wide list (extraction order, duplicates included) until the
// host's shutdown deletes them. Files of a run that did not shut down normally
// stay behind and are overwritten by the next run of the same applet.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "applet/ResourceWriter.h"

namespace platform::fs {
class FileSystem;
}

namespace applet {

class TempResources : public ResourceWriter {
 public:
  explicit TempResources(platform::fs::FileSystem& files) : files_(files) {}

  // Lists the name, then replaces the file with the data. Every failure is
  // silent: the applet learns of it only when it opens the name.
  void write(int32_t pathSum, uint32_t identifier, std::span<const uint8_t> data) override;
  // The same under a name of the caller's (the older runtime's names keep the
  // resource's extension).
  void writeNamed(const std::u16string& name, std::span<const uint8_t> data);
  // Deletes every listed file, ignoring failures, and empties the list.
  void deleteAll();
  std::vector<std::u16string> names() const;

 private:
  platform::fs::FileSystem& files_;
  mutable std::mutex mutex_;  // written on the applet thread, deleted on the host thread
  std::vector<std::u16string> names_;
};

}  // namespace applet
