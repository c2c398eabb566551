#pragma once
// The main menu built from the model's menu items. A menu item without a page is a menu of the
// bar; the others hold their menu path ("QELM Menu/Files") in their page. An item whose path plus
// caption is another item's path opens a submenu; the caption "-" is a separator.

#include "core/control_model.h"

class QMenuBar;

namespace qelm {

void buildMenuBar(QMenuBar* bar, const ControlModel& model);

}  // namespace qelm
