// Dialogs built from a dialog template and run modally, with a Windows dialog's keyboard.
#pragma once

#include "ui/dialog_units.h"
#include "ui/window.h"

#include <string>
#include <vector>

class CModalDialog;

// Passed to ExchangeData. The framework binds no control values to members, so it carries
// nothing; a dialog's override still receives one, and passes it on to its base.
class CDialogData
{
};

class CModalDialog : public CWindow
{
public:
    explicit CModalDialog(int template_id, CWindow* parent = nullptr);

    // Builds the dialog from its template, runs it until EndDialog and destroys it.
    // Returns EndDialog's result, or -1 when the dialog could not be built or the run
    // ended on a failure.
    int RunModal();
    void EndDialog(int result);

    virtual bool OnInitDialog();

    int GetFocusId() const;   // the control with the keyboard focus, or 0
    int GetDefaultId() const; // the button Enter presses when no button has the focus

protected:
    virtual void ExchangeData(CDialogData* data);
    virtual void OnOK();
    virtual void OnCancel();

    MSG_RESULT WindowProc(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam) override;
    MSG_RESULT DefWindowProc(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam) override;

    void OnPortKey(const PORT_KEY_EVENT& key) override;
    void OnPortButtonClick(int id) override;
    void OnPortFocus(int id) override;

    MESSAGE_MAP_DECLARE()

private:
    struct CONTROL
    {
        int id = 0;
        PORT_CONTROL_KIND kind = CONTROL_TEXT;
        unsigned style = 0;
        int x = 0, y = 0, cx = 0, cy = 0; // in dialog units
        const ICON_IMAGE* icon = nullptr; // an icon control keeps its image's size
    };

    bool BuildFromTemplate(PORT_WINDOW_DESC* desc, unsigned* style);
    // The dialog font measured at `font`'s size and resolution, which `dpi` returns; the
    // base units follow from it.
    DIALOG_BASE_UNITS MeasureFont(PORT_FONT* font, int* dpi) const;
    static RECTANGLE PlaceControl(const CONTROL& control, const DIALOG_BASE_UNITS& units, int dpi);
    // After a change of resolution: the font at the window's new one, and the controls
    // where it puts them.
    void LayOutAgain();
    bool CanFocus(int index) const;
    void SetFocusIndex(int index);
    void MoveFocusInTabOrder(int step);
    void MoveFocusInGroup(int step);
    void PressButton(int id);
    CWindow* FindOwner() const;

    int m_template_id;
    CWindow* m_parent;
    std::vector<CONTROL> m_controls;
    PORT_FONT m_font;
    std::string m_font_sample; // every text of the dialog, for the font to cover
    int m_focus = -1;
    int m_default_id = 0;
    bool m_ended = false;
    int m_result = 0;
};
