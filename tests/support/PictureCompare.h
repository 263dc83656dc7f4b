#pragma once
// Compares two pictures as they are displayed (orientation applied), whatever their pixel
// sizes: both are reduced to a grid of cell averages and the cells compared.

namespace qvs {
class Image;
}

namespace qvs::test {

// Mean absolute difference of the cell averages, per channel, from 0 (same) to 255.
double pictureDifference(const Image& a, const Image& b, int grid = 16);

}  // namespace qvs::test
