#pragma once

// Registers the chat screens with the ScreenRegistry, fills the account screens' chat hooks
// (AccountChatHooks) and gives the instant-messaging service the uploader of its pictures and
// recordings.
void registerChatScreens();
