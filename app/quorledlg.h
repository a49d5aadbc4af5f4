// The render dialog, which shows the frame buffer and renders on request, and the About box.
#pragma once

#include "resource.h"

#include "ui/modal_dialog.h"

class CRenderDlg : public CModalDialog
{
public:
    explicit CRenderDlg(CWindow* pParent = nullptr);

    enum
    {
        IDD = IDD_RENDER_DIALOG
    };

protected:
    void ExchangeData(CDialogData* pDX) override;
    bool OnInitDialog() override;

    void OnSysCommand(unsigned nID, MSG_LPARAM lParam);
    void OnPaint();
    const CIcon* OnQueryDragIcon();
    void OnBnClickedRender();

    const CIcon* m_hIcon;
    bool m_bRendered = false; // the buffer holds the rendered scene, no longer the gradient

    MESSAGE_MAP_DECLARE()
};

class CAboutDlg : public CModalDialog
{
public:
    CAboutDlg();

    enum
    {
        IDD = IDD_ABOUTBOX
    };

protected:
    void ExchangeData(CDialogData* pDX) override;

    MESSAGE_MAP_DECLARE()
};
