/*
 * dvrlink: a client library for video recorders and IP cameras.
 *
 * Call NET_SDK_Init once, log in to each device with NET_SDK_Login, use the login handle with the other
 * functions, and end with NET_SDK_Cleanup. Every function may be called from any number of threads unless
 * its comment says otherwise. Texts are in the system's multibyte code page; the library converts them to
 * and from the devices' UTF-8.
 */
#ifndef DVRLINK_H
#define DVRLINK_H

#include "dvrlink/alarm.h"
#include "dvrlink/base.h"
#include "dvrlink/config.h"
#include "dvrlink/control.h"
#include "dvrlink/errors.h"
#include "dvrlink/lan.h"
#include "dvrlink/live.h"
#include "dvrlink/media.h"
#include "dvrlink/playback.h"
#include "dvrlink/records.h"
#include "dvrlink/search.h"
#include "dvrlink/session.h"
#include "dvrlink/talk.h"
#include "dvrlink/unsupported.h"
#include "dvrlink/upgrade.h"
#include "dvrlink/users.h"

#endif
