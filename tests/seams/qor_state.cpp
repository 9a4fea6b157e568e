// The program with the end-of-run state report (state_report.h): the
// program's own front end, core and platform, and this file, which
// installs the report before main runs. The end-to-end tests that need to
// see where a run ended run this in place of the program.
#include "seams/state_report.h"

namespace {

struct InstallReport {
    InstallReport() { qortest::report_state_at_end(); }
} install_report;

}  // namespace
