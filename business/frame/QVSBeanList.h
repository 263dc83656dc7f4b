#pragma once
// One bean per element of a reply's list ("listData" or "obj"), in order, each made by the
// service's conversion method. The list type is a parameter so that this header needs only
// the JSON forward declarations; callers pass a nlohmann::json array.

#include <memory>
#include <vector>

template <class Bean, class List>
std::vector<std::shared_ptr<Bean>> convertBeanList(const List& listData, std::shared_ptr<Bean> (*convert)(const List&)) {
    std::vector<std::shared_ptr<Bean>> beans;
    beans.reserve(listData.size());
    for (const auto& element : listData) beans.push_back(convert(element));
    return beans;
}
