#pragma once
// Compares two pictures as they are displayed (orientation applied), whatever their pixel
// sizes: both are reduced to a grid of cell averages and the cells compared.

namespace qvs {
class Image;
}

namespace qvs::test {

// Mean absolute difference of the cell averages, per channel, from 0 (same) to 255.
double pictureDifference(const Image& a, const Image& b, int grid = 16);

// Peak signal-to-noise ratio in decibels over every pixel and colour channel of two pictures
// of the same displayed pixel size (higher is closer; infinity when equal); 0 when the sizes
// differ.
double picturePSNR(const Image& a, const Image& b);

}  // namespace qvs::test
