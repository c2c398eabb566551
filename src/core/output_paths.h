#pragma once
// Which paths may receive an output: never an input, never a folder, never a place inside the
// program's working folders (Temp and Convert are emptied by the runs that own them).

#include <QString>
#include <QStringList>

#include "core/program_folder.h"

namespace qelm {

// Same file: the same path after resolving "." and ".." (neither need exist), or, when both exist,
// the same file on the device (a link or another name of it).
bool samePath(const QString& a, const QString& b);

// Why `output` may not be written, or an empty text when it may: it is (or is another name of) one
// of `inputs`, it is a folder, or it lies inside the program folder's Temp or Convert.
QString outputRefusal(const QString& output, const QStringList& inputs, const ProgramFolder& folder);

// Why `output` may not be written because it is (or is another name of) one of `inputs`; empty
// when it is none of them.
QString inputReplacement(const QString& output, const QStringList& inputs);

// Why `path` (a file or a folder) may not be used by a run: it lies inside the program folder's
// Temp or Convert, which runs empty (the next start removes what no running run owns). Empty when
// it may, or when `folder` has no root.
QString workingFolderRefusal(const QString& path, const ProgramFolder& folder);

// Why no file can be written into `folder`, with the system's reason (it is missing, not a folder,
// or a trial file cannot be made there); empty when one can.
QString folderWriteProblem(const QString& folder);

// Why a file of this path cannot exist: a name longer than the 255 bytes a file name may have, or a
// path longer than the system takes. Empty when it fits.
QString nameLengthProblem(const QString& path);

// The outputs named more than once (each once, in the order first met), compared as samePath does.
QStringList repeatedOutputs(const QStringList& outputs);

}  // namespace qelm
