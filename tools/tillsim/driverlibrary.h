#pragma once
// The host of the tills' driver library, installed as "drvhost": its first argument is the library
// file, which must exist (else it ends with code 1 before "OK"). It answers "OK", then reads one
// command per line ("C P=COM1 m=ATZatdt0123", "U F=<file> P=COM1 B=9600 #=1 t=n", "RX1 F=<file>
// ...", "O F=<file> ...", "H P=COM1 B=9600") and answers each with a whole number: the scenario's
// "exit" for the profile "drvhost" (sections [drvhost@u], [drvhost#3] for the third command). It
// journals every command with the file it names (a copy of U's and O's file), and on RX1 writes
// the scenario's "answer" file into the file named by F=. Outcome "unreadable" answers no
// number, "never-writes" stops answering (for "hold" ms), "missing" writes no RX1 answer.
#include <QStringList>

namespace tillsim {

int runDriverLibraryHost(const QStringList& argv);

} // namespace tillsim
