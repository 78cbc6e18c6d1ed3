// Stands in for a release's installer in the Windows updater tests: writes the arguments it was
// started with, one a line, to the file $REELWISE_INSTALLER_RECORD names, then a last line "end"
// so that a test reading the file knows it has all of it, and exits.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
  const char* record = std::getenv("REELWISE_INSTALLER_RECORD");
  if (!record) return 2;
  std::ofstream out(record, std::ios::binary);
  for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  out << "end\n";
  out.close();
  return out ? 0 : 1;
}
