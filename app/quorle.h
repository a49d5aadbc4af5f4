// The application object of quorle.
#pragma once

#include "ui/application.h"

class CRenderApp : public CApplication
{
public:
    CRenderApp();

    bool InitInstance() override;

    MESSAGE_MAP_DECLARE()
};

extern CRenderApp theApp;
