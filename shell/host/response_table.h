// Response tables: static arrays of (control ID, notification, member handler) that the host
// dispatches, built as constexpr data from member pointers.
#pragma once

#include "shell/host/platform_constants.h"

class TWindow;

// One row of a response table: the host calls Handler when control Id sends Notification.
struct TResponseEntry {
    int Id;
    int Notification;
    void (*Handler)(TWindow&);
};

namespace host_detail {
template <class T>
struct MemberOf;
template <class C>
struct MemberOf<void (C::*)()> {
    using Class = C;
};
template <auto Method>
void Thunk(TWindow& window) {
    using C = typename MemberOf<decltype(Method)>::Class;
    (static_cast<C&>(window).*Method)();
}
}  // namespace host_detail

// Response table rows: OnCommand<&TMainDialog::CmOk>(IDOK), OnNotify<&X::Ev>(110, LBN_DBLCLK).
template <auto Method>
constexpr TResponseEntry OnNotify(int id, int notification) {
    return {id, notification, &host_detail::Thunk<Method>};
}
template <auto Method>
constexpr TResponseEntry OnCommand(int id) {
    return OnNotify<Method>(id, BN_CLICKED);
}
