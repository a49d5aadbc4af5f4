// The render dialog and the About box.
#include "quorledlg.h"

#include "quorle.h"

#include "core/render.h"
#include "ui/dialog_units.h"

CAboutDlg::CAboutDlg() : CModalDialog(CAboutDlg::IDD) {}

void CAboutDlg::ExchangeData(CDialogData* pDX)
{
    CModalDialog::ExchangeData(pDX);
}

MESSAGE_MAP_BEGIN(CAboutDlg, CModalDialog)
MESSAGE_MAP_END()

CRenderDlg::CRenderDlg(CWindow* pParent) : CModalDialog(CRenderDlg::IDD, pParent)
{
    m_hIcon = GetApp()->LoadIcon(IDR_APPICON);
}

void CRenderDlg::ExchangeData(CDialogData* pDX)
{
    CModalDialog::ExchangeData(pDX);
}

MESSAGE_MAP_BEGIN(CRenderDlg, CModalDialog)
ON_MSG_SYSCOMMAND()
ON_MSG_PAINT()
ON_MSG_QUERYDRAGICON()
ON_BUTTON_CLICKED(IDC_RENDER, &CRenderDlg::OnBnClickedRender)
MESSAGE_MAP_END()

bool CRenderDlg::OnInitDialog()
{
    CModalDialog::OnInitDialog();

    // The About item goes at the end of the system menu. IDM_ABOUTBOX keeps its low four
    // bits clear and stays below the system's own commands.
    static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX);
    static_assert(IDM_ABOUTBOX < 0xF000);

    CPopupMenu* pSysMenu = GetSystemMenu(false);
    if (pSysMenu != nullptr)
    {
        std::string strAboutMenu;
        LoadResourceString(&strAboutMenu, IDS_ABOUTBOX);
        if (!strAboutMenu.empty())
        {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    return true;
}

void CRenderDlg::OnSysCommand(unsigned nID, MSG_LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX)
    {
        CAboutDlg dlgAbout;
        dlgAbout.RunModal();
    }
    else
    {
        CModalDialog::OnSysCommand(nID, lParam);
    }
}

void CRenderDlg::OnPaint()
{
    if (IsIconic())
    {
        CPaintContext dc(this);

        SendMessage(WM_ICONERASEBKGND, dc.GetHandle(), 0);

        // Centre the icon in the client area.
        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        RECTANGLE rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - cxIcon + 1) / 2;
        const int y = (rect.Height() - cyIcon + 1) / 2;

        dc.DrawIcon(x, y, m_hIcon);
    }
    else
    {
        CModalDialog::OnPaint();

        // 10 and 120 pixels at 96 DPI, scaled as the dialog's font is.
        const int dpi = GetDpi();
        const int margin = MulDivRound(10, dpi, 96);
        const int image_left = MulDivRound(120, dpi, 96);

        CDrawContext* pDC = GetDC();
        RECTANGLE r;
        GetClientRect(&r);

        // The largest square right of the buttons with a margin above, below and right.
        int h = (r.bottom - r.top) - 2 * margin;
        int w = (r.right - r.left) - margin - image_left;
        if (h < 0)
            h = 0;
        if (w < 0)
            w = 0;
        if (h < w)
            w = h;
        else
            h = w;

        const unsigned char* p = GetFrameBuffer();
        // Nearest neighbour by integer division, shrinking or enlarging alike, in one stretch
        // of the whole buffer: a port that scales the client draws it again from the buffer.
        const SOURCE_IMAGE image{p, RENDER_WIDTH, RENDER_HEIGHT, RENDER_WIDTH * 4};
        std::string strPicture;
        LoadResourceString(&strPicture, m_bRendered ? IDS_PICTURE_SPHERE : IDS_PICTURE_GRADIENT);
        pDC->StretchImage({image_left, margin, image_left + w, margin + h}, image, strPicture);

        ReleaseDC(pDC);
    }
}

const CIcon* CRenderDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CRenderDlg::OnBnClickedRender()
{
    Render();
    m_bRendered = true;
    // Drawn at once through the window's own context; no paint message is involved.
    OnPaint();
}
