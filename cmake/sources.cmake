# The lists of sources that more than one build compiles, each read from
# here by every build that compiles it: the top level's (the Linux program
# and QOR.COM) and QOR.EXE's, which sets QOR_SOURCE_DIR to the tree's root.

# The program's core: the same sources in every build, freestanding (no
# heap, exceptions, RTTI or standard containers).
set(QOR_CORE_SOURCES
  ${QOR_SOURCE_DIR}/reminder/entry.cpp
  ${QOR_SOURCE_DIR}/reminder/backup_status.cpp
  ${QOR_SOURCE_DIR}/reminder/daynum.cpp
  ${QOR_SOURCE_DIR}/reminder/screen.cpp
  ${QOR_SOURCE_DIR}/reminder/status.cpp
  ${QOR_SOURCE_DIR}/reminder/drivecheck.cpp
  ${QOR_SOURCE_DIR}/reminder/followup.cpp
  ${QOR_SOURCE_DIR}/reminder/lister.cpp
  ${QOR_SOURCE_DIR}/dirtree/dirtree.cpp
  ${QOR_SOURCE_DIR}/engine/engine.cpp)

# The options of the Linux program and of QOR.EXE (frontend/), over each
# one's platform/host_only.h; each adds its own main and help text.
set(QOR_FRONTEND_SOURCES
  ${QOR_SOURCE_DIR}/frontend/options.cpp
  ${QOR_SOURCE_DIR}/frontend/help.cpp
  ${QOR_SOURCE_DIR}/frontend/status.cpp
  ${QOR_SOURCE_DIR}/frontend/check.cpp
  ${QOR_SOURCE_DIR}/frontend/last_backup.cpp
  ${QOR_SOURCE_DIR}/frontend/changed.cpp
  ${QOR_SOURCE_DIR}/frontend/list.cpp
  ${QOR_SOURCE_DIR}/frontend/folders.cpp
  ${QOR_SOURCE_DIR}/frontend/lines.cpp
  ${QOR_SOURCE_DIR}/frontend/summary.cpp)

# What every platform may take of platform/common: DOS's name, match and
# attribute rules, time packing, fnsplit, the CP437 glyph table and
# cprintf's formatting. The DOS build takes fnsplit alone.
set(QOR_COMMON_SOURCES
  ${QOR_SOURCE_DIR}/platform/common/cp437.cpp
  ${QOR_SOURCE_DIR}/platform/common/cprintf_text.cpp
  ${QOR_SOURCE_DIR}/platform/common/dos_names.cpp
  ${QOR_SOURCE_DIR}/platform/common/dos_time.cpp
  ${QOR_SOURCE_DIR}/platform/common/fnsplit.cpp)
