/*
 * Builds an equaliser preset as text and saves it where the user chooses. The constructor
 * registers two menu items that both run ExportFiriumPreset. That method needs a source and a
 * reference loaded, switches to the preset's band layout, asks for a path and writes the text from
 * firiumPresetText, which formats the gains through firiumNumberText.
 */
#include "export/firium_preset.h"

#include <QFileInfo>

#include "core/atomic_file.h"
#include "core/page_paths.h"
#include "core/numbers.h"

namespace qelm {

QString firiumNumberText(float gain) {
  QString text = fmt("%2.1f", double(gain));
  // The plug-in reads only a decimal point.
  const int comma = int(text.indexOf(','));
  // Turns "-0,5" into "-0.5"; without a comma indexOf gives -1 and the text stays as it is.
  if (comma >= 1) text[comma] = '.';
  return text;
}

QByteArray firiumPresetText(const BandGainPair& gains) {
  const QString tab = "\t";
  QStringList lines;
  lines << "<!-- Equaliser preset for Firium by Elemental Audio Systems, written by QELM Sonvarra -->"
        << "<firium_settings version=\"Elemental Audio Systems Firium Settings v1.0\">"
        << tab +
               "<attributes>both_ch=1,channel=0,coup_type=1,coupling=40,handles=1,in=0,link=1,out=1,rev=0,zoom=0"
               "</attributes>"
        << tab + "<compensation_gain>0</compensation_gain>" << tab + "<sample_rate>44100</sample_rate>"
        << tab + "<use_peak_spectrum>0</use_peak_spectrum>" << tab + "<peak_decay>12</peak_decay>"
        << tab + "<spec_average_factor>0.9</spec_average_factor>" << tab + "<active_state>1</active_state>"
        << tab + "<control_points>";
  // Bands count from 1, so entry 0 of the gains is skipped and entry 50 must exist.
  for (int k = 1; k <= kFiriumBands; ++k)
    lines << tab + tab + "<point_pair number=\"" + QString::number(k) + "\">" +
                 firiumNumberText(gains.left[std::size_t(k)]) + "1," + firiumNumberText(gains.right[std::size_t(k)]) +
                 "1</point_pair>";
  lines << tab + "</control_points>"
        << "</firium_settings>";
  QByteArray out;
  for (const QString& line : lines) out += line.toUtf8() + "\r\n";
  return out;
}

FiriumExport::FiriumExport(ControlModel& model, Status& status, Messenger& messenger, Slots& slots, BandLayout& layout,
                           EqSuggestion& eq, SlotCommands& slotCommands)
    : status_(status), messenger_(messenger), slots_(slots), layout_(layout), eq_(eq), slotCommands_(slotCommands) {
  model.menuCommand(menus::kCalculations, "Calc : Save EQ Preset to Elemental Audio Systems Firium Preset File",
                    [this] { ExportFiriumPreset(); });
  model.menuCommand("Files", "Save Firium Preset", [this] { ExportFiriumPreset(); });
}

// Tries the last-used folder, then the folder of the reference file, then that of the source file;
// an empty result means none is known.
QString FiriumExport::dialogFolder() const {
  if (!slotCommands_.lastUsedFolder().isEmpty()) return slotCommands_.lastUsedFolder();
  // Files the sequencer or a command loaded are not remembered as the last-used folder.
  for (const QString& file : {slotCommands_.lastReferenceFile, slotCommands_.lastSourceFile})
    if (!file.isEmpty()) return QFileInfo(file).absolutePath();
  return QString();
}

void FiriumExport::ExportFiriumPreset() {
  status_.processingOn();
  status_.report("QELM Status : Save Firium Preset.");
  const bool source = slots_.sourceLoaded();
  const bool reference = slots_.referenceLoaded();
  // The two checks are separate, so a user with neither file loaded gets both messages.
  if (!source) messenger_.message("Load a Source file, before Saving a Firum Preset file.");
  if (!reference) messenger_.message("Load a Reference file, before Saving a Firum Preset file.");
  if (source && reference) {
    // The switch must come before eq_.gains is read below, because the preset holds the fifty
    // bands of this layout. Nothing here switches back, even when no path is chosen.
    layout_.selector16().setIndex(kFiriumLayout, Notify::Silent);
    layout_.selector().setIndex(kFiriumLayout, Notify::Silent);
    layout_.SelectBandLayout(layout_.selector());
    status_.ReportStatus();
    status_.setText("QELM Status : Saving Firum File.");
    // Drops the last four characters of the label, so "song.wav" suggests "song.frm"; qMin keeps
    // the cut within a shorter label.
    const QString path = messenger_.saveFile(
        "Save as Firium Plugin Preset File", "Firium Preset File (*.frm)|*.frm", dialogFolder(),
        slots_.sourceLabel().text().chopped(qMin(4, int(slots_.sourceLabel().text().size()))) + ".frm");
    QString why;
    // An empty path skips the write without a failure report.
    if (!path.isEmpty() && !replaceFileContents(path, firiumPresetText(eq_.gains), &why))
      status_.reportFailure("QELM Status : The Firium preset file " + path + " could not be written: " + why);
  }
  status_.processingOff();
  status_.repaint();
}

}  // namespace qelm
