// What the GTK port does on Wayland beyond GDK: the message when the compositor goes away.
#pragma once

// Ends the process with one line when the Wayland connection is lost, instead of GDK's message.
void WaylandEndOnLostConnection();
