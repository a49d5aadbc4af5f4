// Identifiers of the program's resources, shared by the resource script and the code.
#pragma once

#define IDM_ABOUTBOX 0x0010
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_RENDER_DIALOG 102
#define IDS_PICTURE_GRADIENT 103
#define IDS_PICTURE_SPHERE 104
#define IDR_APPICON 128
#define IDC_RENDER 1000
