#pragma once

#include "ImageList.h"

// The main window's two image lists, in the order their indices name them.
TImageList makeImgActions();
TImageList makeImageTabs();
