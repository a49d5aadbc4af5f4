// Building a dialog from its template, its modal run, and its keyboard and button handling.
#include "ui/modal_dialog.h"

#include "ui/application.h"
#include "ui/dialog_units.h"
#include "ui/icon.h"
#include "ui/resources/resource_language.h"
#include "ui/window_styles.h"

namespace
{
// A missing font is reported once, however many dialogs use it.
PORT_FONT_METRICS MeasureDialogFont(const PORT_FONT& font, const std::string& sample)
{
    std::string warning;
    const PORT_FONT_METRICS metrics = CurrentPort().MeasureFont(font, sample, &warning);
    if (!warning.empty())
        ReportProblemOnce(warning);
    return metrics;
}

bool IsPushButton(const DIALOG_ITEM& item)
{
    // The low four bits of a button's style hold its type, so check boxes and other button kinds
    // are not taken for push buttons.
    const unsigned type = item.style & 0x0F;
    return item.window_class.is_ordinal && item.window_class.ordinal == CONTROL_CLASS_BUTTON &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}
} // namespace

// ON_COMMAND_ID matches notification code 0, which is also BN_CLICKED, so the commands PressButton
// sends reach these handlers.
MESSAGE_MAP_BEGIN(CModalDialog, CWindow)
ON_COMMAND_ID(IDOK, &CModalDialog::OnOK)
ON_COMMAND_ID(IDCANCEL, &CModalDialog::OnCancel)
MESSAGE_MAP_END()

CModalDialog::CModalDialog(int template_id, CWindow* parent)
    : m_template_id(template_id), m_parent(parent)
{
}

// Fills the port's description and m_controls in one pass over the items. Both lists keep the
// template's order, which LayOutAgain relies on when it hands over rectangles without ids. Returns
// false, with the problem reported, when there is no application or the template does not load.
bool CModalDialog::BuildFromTemplate(PORT_WINDOW_DESC* desc, unsigned* style)
{
    DIALOG_TEMPLATE dialog;
    std::string error;
    CApplication* app = GetApp();
    if (app == nullptr || !app->Resources().LoadDialog(m_template_id, &dialog, &error))
    {
        ReportProblem(app == nullptr ? "no application object" : error);
        return false;
    }

    // The caption and the items' texts together are the sample given to the port when it measures
    // the font. A title that is an ordinal names a resource and has no text to add.
    m_font_sample = dialog.caption;
    for (const DIALOG_ITEM& item : dialog.items)
        if (!item.title.is_ordinal)
            m_font_sample += item.title.text;
    // Resolution 0 leaves the choice to the port, as there is no window yet to ask.
    m_font = {dialog.font_face, dialog.point_size, 0};
    int dpi = 0;
    const DIALOG_BASE_UNITS units = MeasureFont(&m_font, &dpi);
    // Copied after measuring, so that it carries the pixel size found.
    desc->font = m_font;

    const RECTANGLE client = DialogUnitsToPixels(units, 0, 0, dialog.cx, dialog.cy);
    desc->caption = dialog.caption;
    desc->client_width = client.Width();
    desc->client_height = client.Height();
    desc->resizable = (dialog.style & WS_THICKFRAME) != 0;
    desc->minimisable = (dialog.style & WS_MINIMIZEBOX) != 0;
    desc->maximisable = (dialog.style & WS_MAXIMIZEBOX) != 0;
    desc->show_in_taskbar = (dialog.ex_style & WS_EX_APPWINDOW) != 0;
    desc->language = ResourceLocale(dialog.language);
    *style = dialog.style;

    m_controls.clear();
    // IDOK stands unless the template marks a default push button; if it marks several, the last
    // one counts.
    m_default_id = IDOK;
    for (const DIALOG_ITEM& item : dialog.items)
    {
        // Kept in dialog units, not pixels, so that LayOutAgain can place the control afresh at
        // another resolution.
        CONTROL placed{item.id, CONTROL_TEXT, item.style, item.x, item.y, item.cx, item.cy};
        PORT_CONTROL control;
        control.id = item.id;
        const bool is_static =
            item.window_class.is_ordinal && item.window_class.ordinal == CONTROL_CLASS_STATIC;
        if (IsPushButton(item))
        {
            control.kind = CONTROL_PUSH_BUTTON;
            if ((item.style & 0x0F) == BS_DEFPUSHBUTTON)
                m_default_id = item.id;
        }
        else if (is_static && (item.style & SS_TYPEMASK) == SS_ICON)
        {
            control.kind = CONTROL_ICON;
            const CIcon* icon = item.title.is_ordinal ? app->LoadIcon(item.title.ordinal) : nullptr;
            control.icon = icon != nullptr ? icon->Large() : nullptr;
            // The template gives an icon no text; the one its main window shows is the
            // program's icon, which assistive tools name for the program.
            const CWindow* main = app->m_pMainWindow;
            if (icon != nullptr && main != nullptr &&
                (main->GetIcon(true) == icon || main->GetIcon(false) == icon))
                control.text = app->AppName();
        }
        else
        {
            control.kind = CONTROL_TEXT;
            control.no_prefix = (item.style & SS_NOPREFIX) != 0;
        }
        if (!item.title.is_ordinal)
            control.text = item.title.text;
        // The icon has to be in place before PlaceControl, which takes the size from it.
        placed.kind = control.kind;
        placed.icon = control.icon;
        control.rect = PlaceControl(placed, units, dpi);
        m_controls.push_back(placed);
        desc->controls.push_back(std::move(control));
    }
    return true;
}

DIALOG_BASE_UNITS CModalDialog::MeasureFont(PORT_FONT* font, int* dpi) const
{
    // A size left from an earlier measure would be stale at a new resolution, so it is cleared and
    // then replaced by the one the port reports.
    font->pixel_size = 0;
    const PORT_FONT_METRICS metrics = MeasureDialogFont(*font, m_font_sample);
    font->pixel_size = metrics.pixel_size;
    *dpi = metrics.dpi;
    return BaseUnitsFromFont(metrics.alphabet_extent, metrics.height);
}

RECTANGLE CModalDialog::PlaceControl(const CONTROL& control, const DIALOG_BASE_UNITS& units,
                                     int dpi)
{
    RECTANGLE rect = DialogUnitsToPixels(units, control.x, control.y, control.cx, control.cy);
    // An icon control keeps the image's own size at 96 DPI, as SS_ICON does without
    // SS_REALSIZEIMAGE, and grows with the resolution as the system's icon size does.
    if (control.icon != nullptr)
    {
        // The corner stays where the template puts it; the template's width and height give way to
        // the image's. A 32-pixel icon at 144 DPI takes 32 × 144 / 96 = 48 pixels.
        rect.right = rect.left + MulDivRound(control.icon->width, dpi, 96);
        rect.bottom = rect.top + MulDivRound(control.icon->height, dpi, 96);
    }
    return rect;
}

void CModalDialog::LayOutAgain()
{
    if (PortWindow() == nullptr)
        return;
    // The font is now measured for the window's current resolution, and the kept dialog units are
    // converted with the new base units.
    m_font.dpi = GetDpi();
    int dpi = 0;
    const DIALOG_BASE_UNITS units = MeasureFont(&m_font, &dpi);
    std::vector<RECTANGLE> rects;
    for (const CONTROL& control : m_controls)
        rects.push_back(PlaceControl(control, units, dpi));
    PortWindow()->LayOut(m_font, rects);
}

// An explicit parent wins. Otherwise the main window owns the dialog, provided it is open and is
// not this dialog itself, which would make it its own owner.
CWindow* CModalDialog::FindOwner() const
{
    if (m_parent != nullptr)
        return m_parent;
    CApplication* app = GetApp();
    CWindow* main_window = app != nullptr ? app->m_pMainWindow : nullptr;
    return main_window != this && main_window != nullptr && main_window->IsWindow() ? main_window
                                                                                    : nullptr;
}

// Returns the value given to EndDialog, or -1 when the dialog could not be built or opened, or
// when a reported failure stopped the loop before EndDialog was called.
int CModalDialog::RunModal()
{
    PORT_WINDOW_DESC desc;
    unsigned style = 0;
    if (!BuildFromTemplate(&desc, &style))
        return -1;
    CWindow* owner = FindOwner();
    desc.owner = owner != nullptr ? owner->PortWindow() : nullptr;

    // Reset on each run, so the same object can be run again without ending at once on the last
    // run's result.
    m_ended = false;
    m_result = 0;
    m_focus = -1;
    if (!CreatePortWindow(desc, style))
    {
        m_controls.clear();
        return -1;
    }
    // Only an owner this run disabled is enabled again: an outer run may still need it off.
    const bool disables_owner = owner != nullptr && owner->IsWindowEnabled();
    if (disables_owner)
        owner->EnableWindow(false);

    // Sent while the window exists but is not yet shown. A nonzero answer asks for the default
    // focus; zero keeps whatever focus the handler set.
    const bool default_focus = SendMessage(WM_INITDIALOG) != 0;
    // A dialog ended while it was being initialised is never shown.
    if (!m_ended)
    {
        if (default_focus)
        {
            // The first push button that is a tab stop takes the focus.
            for (int i = 0; i < static_cast<int>(m_controls.size()); ++i)
            {
                if (CanFocus(i) && (m_controls[i].style & WS_TABSTOP) != 0)
                {
                    SetFocusIndex(i);
                    break;
                }
            }
        }
        // Repeated even when no button took the focus, so that the port learns the default button
        // before the window shows.
        SetFocusIndex(m_focus);
        PortWindow()->Show();
    }

    // A failure elsewhere (an owned window the platform refused) ends the run as well.
    while (!m_ended && !FailureReported())
    {
        PaintPendingWindows();
        // Painting can run code that ends the dialog or reports a failure. Without this second
        // check the loop would wait for another event before noticing.
        if (m_ended || FailureReported())
            break;
        CurrentPort().WaitEvents();
    }

    // The owner is enabled before this window goes, so that a platform choosing the next active
    // window can choose it.
    if (disables_owner)
        owner->EnableWindow(true);
    DestroyPortWindow();
    m_controls.clear();
    return m_ended ? m_result : -1;
}

// Just records the result. The window stays until the current handler returns and RunModal's loop
// sees m_ended; a second call before then replaces the result.
void CModalDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
}

bool CModalDialog::OnInitDialog()
{
    CDialogData data;
    ExchangeData(&data);
    return true;
}

void CModalDialog::ExchangeData(CDialogData*) {}

void CModalDialog::OnOK()
{
    // Data is exchanged before the dialog ends, while its window still exists. OnCancel skips this
    // step.
    CDialogData data;
    ExchangeData(&data);
    EndDialog(IDOK);
}

void CModalDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

MSG_RESULT CModalDialog::WindowProc(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam)
{
    MSG_RESULT result = 0;
    // Message maps come first, so a derived dialog's handler takes precedence over the defaults in
    // DefWindowProc.
    if (DispatchMessage(message, wparam, lparam, &result))
        return result;
    // Commands the dialog does not handle go on to the application, as menu commands do.
    if (message == WM_COMMAND && GetApp() != nullptr &&
        GetApp()->DispatchMessage(message, wparam, lparam, &result))
        return result;
    return DefWindowProc(message, wparam, lparam);
}

MSG_RESULT CModalDialog::DefWindowProc(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        return OnInitDialog() ? 1 : 0;
    case WM_CLOSE:
        // Closing the window counts as pressing Cancel, so an OnCancel handler covers both.
        PressButton(IDCANCEL);
        return 0;
    case WM_DPICHANGED:
        LayOutAgain();
        return 0;
    default:
        return CWindow::DefWindowProc(message, wparam, lparam);
    }
}

int CModalDialog::GetFocusId() const
{
    // The range check also covers the time after a run, when m_controls is empty but m_focus may
    // still hold an old index.
    return m_focus >= 0 && m_focus < static_cast<int>(m_controls.size()) ? m_controls[m_focus].id
                                                                         : 0;
}

int CModalDialog::GetDefaultId() const
{
    return m_default_id;
}

bool CModalDialog::CanFocus(int index) const
{
    // The index is checked first, so callers may pass -1 for no focus.
    return index >= 0 && index < static_cast<int>(m_controls.size()) &&
           m_controls[index].kind == CONTROL_PUSH_BUTTON;
}

void CModalDialog::SetFocusIndex(int index)
{
    m_focus = CanFocus(index) ? index : -1;
    if (PortWindow() == nullptr)
        return;
    // A focused push button is the one Enter presses, so it shows as the default.
    const int focus_id = GetFocusId();
    PortWindow()->SetButtonStates(focus_id, focus_id != 0 ? focus_id : m_default_id);
}

void CModalDialog::MoveFocusInTabOrder(int step)
{
    const int count = static_cast<int>(m_controls.size());
    int index = m_focus;
    for (int tried = 0; tried < count; ++tried)
    {
        // Adding count keeps the sum from going negative before the remainder. With 4 controls and
        // no focus, a step of 1 gives (-1 + 1 + 4) % 4 = 0 and a step of -1 gives (0 - 1 + 4) % 4
        // = 3. If no control qualifies, the loop stops after count tries and the focus stays.
        index = ((index < 0 ? (step > 0 ? -1 : 0) : index) + step + count) % count;
        if (CanFocus(index) && (m_controls[index].style & WS_TABSTOP) != 0)
        {
            SetFocusIndex(index);
            return;
        }
    }
}

void CModalDialog::MoveFocusInGroup(int step)
{
    if (!CanFocus(m_focus))
        return;
    // A group runs from a control with WS_GROUP (or the first) up to the next one.
    const int count = static_cast<int>(m_controls.size());
    // With WS_GROUP on controls 0 and 3 of 6 and the focus on 4, first becomes 3 and end 6.
    int first = m_focus;
    while (first > 0 && (m_controls[first].style & WS_GROUP) == 0)
        --first;
    int end = m_focus + 1;
    while (end < count && (m_controls[end].style & WS_GROUP) == 0)
        ++end;
    const int size = end - first;
    int index = m_focus;
    for (int tried = 0; tried < size; ++tried)
    {
        // Wraps within the group: in that example a step of 1 from control 5 gives 3 + (2 + 1 + 3)
        // % 3 = 3. Unlike Tab, the arrows also reach buttons without WS_TABSTOP.
        index = first + ((index - first) + step + size) % size;
        if (CanFocus(index))
        {
            SetFocusIndex(index);
            return;
        }
    }
}

// Clicks, keys and closing share this path. The id need not belong to a control: Escape sends
// IDCANCEL even in a dialog without a Cancel button.
void CModalDialog::PressButton(int id)
{
    SendMessage(WM_COMMAND, MakeCommandParam(BN_CLICKED, static_cast<unsigned>(id)), 0);
}

void CModalDialog::OnPortKey(const PORT_KEY_EVENT& key)
{
    if (!IsWindowEnabled())
        return;
    // Alt combinations, Shift+F10 and the menu key are left to the base class, so they do not act
    // on the dialog's buttons.
    if (key.alt || (key.shift && key.key == KEY_F10) || key.key == KEY_MENU)
    {
        CWindow::OnPortKey(key);
        return;
    }
    switch (key.key)
    {
    case KEY_ENTER:
        PressButton(GetFocusId() != 0 ? GetFocusId() : m_default_id);
        break;
    case KEY_ESCAPE:
        PressButton(IDCANCEL);
        break;
    case KEY_SPACE:
        if (GetFocusId() != 0)
            PressButton(GetFocusId());
        break;
    case KEY_TAB:
        MoveFocusInTabOrder(key.shift ? -1 : 1);
        break;
    case KEY_LEFT:
    case KEY_UP:
        MoveFocusInGroup(-1);
        break;
    case KEY_RIGHT:
    case KEY_DOWN:
        MoveFocusInGroup(1);
        break;
    case KEY_F1:
        // This class has no entry for ID_HELP, so unless a derived dialog handles it, WindowProc
        // passes it to the application.
        SendMessage(WM_COMMAND, MakeCommandParam(0, ID_HELP), 0);
        break;
    default:
        break;
    }
}

void CModalDialog::OnPortFocus(int id)
{
    // Where the focus cannot go, the port is told again where it is.
    int index = m_focus;
    // A disabled window skips the search, so index keeps the present focus and the call below just
    // reports it to the port.
    for (int i = 0; i < static_cast<int>(m_controls.size()) && IsWindowEnabled(); ++i)
        if (m_controls[i].id == id && CanFocus(i))
            index = i;
    SetFocusIndex(index);
}

void CModalDialog::OnPortButtonClick(int id)
{
    if (!IsWindowEnabled())
        return;
    // The focus moves before the press, so the command's handler already finds the clicked button
    // focused.
    for (int i = 0; i < static_cast<int>(m_controls.size()); ++i)
        if (m_controls[i].id == id && CanFocus(i))
            SetFocusIndex(i);
    PressButton(id);
}
