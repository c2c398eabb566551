#pragma once
// The help texts of the About pages: first steps, building a Reference, what the main options do,
// the version history, what the common messages mean, mixing with the suggestions, and who made
// the program. Each is a read-only memo on its page.

#include "core/control_model.h"

namespace qelm {

class AboutPages {
 public:
  explicit AboutPages(ControlModel& model);

  struct Page {
    const char* name;     // component name of the memo
    const char* caption;  // caption of the page under "About"
    const char* text;
  };
  static const QVector<Page>& pages();
};

}  // namespace qelm
