// Our style for the dialogs' GTK widgets (exact rectangles whatever the theme's minimum sizes
// and paddings, and the dialog font), and the theme's colours.
#pragma once

#include "ui/port/port.h"

#include <string>

// Every GTK window of a dialog carries this class, so the style below applies only there.
inline constexpr char DIALOG_CLASS[] = "quorle-dialog";

// Installs the style sheet on the default screen; again whenever a font class is added.
void InstallDialogStyle();

// The CSS class that sets `family` at `pixels` (GTK's, which may be fractions of one) on a
// widget and everything inside it.
std::string FontClass(const std::string& family, double pixels);

// The theme's colours for a dialog as the theme has them now: its window background, text,
// selection and borders.
PORT_SYSTEM_COLORS ThemeColors();
