// The application object of quorle.
#pragma once

#include "core/render.h"
#include "ui/application.h"

class CRenderApp : public CApplication
{
public:
    CRenderApp();

    bool InitInstance() override;

    // Ends the ray tracer once the dialog has closed; a test puts a counter in its place.
    void (*m_pfnShutdownRender)() = &ShutdownRender;

    MESSAGE_MAP_DECLARE()
};

extern CRenderApp theApp;
