#pragma once
// Connects the platform's image cache to the app at launch: its disk size and clearing to
// QVSSandbox (the settings screen's cache row) and the emptying of its memory to the user
// service's logout. Calling it again changes nothing.

void QVSRegisterImageCache();
