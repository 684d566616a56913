// dialum-db: builds the directory's database files from editable tables and back.
#include "CommandArguments.h"
#include "platform/CommandLine.h"
#include "platform/ConsoleSession.h"
#include "platform/InterruptCleanup.h"

int main(int argc, char** argv) {
  const vd::ConsoleSession console;
  vd::RemoveTemporariesOnInterrupt();
  vd::Utf8CommandLine arguments(argc, argv);
  return vd::dialumdb::RunCommandLine(arguments.argc(), arguments.argv());
}
