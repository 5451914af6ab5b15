// The work of a lookup or a store on an open service, done on the vault thread one step at a
// time, each started when the one before has answered; the last lands the call's answer.
//
// A reference may have items in several collections: the "default" alias may have named another
// collection when an earlier item was written, a locked collection keeps the copy a later write
// could not remove, and earlier versions added items without removing those elsewhere. The
// current item is the one of the latest write, by the order stamp each write leaves on its item
// (write_order.h), or, for items written before stamps, by modification time; of several that
// nothing tells apart, an unlocked one, then the one in the collection writes go to.
//   lookup  reads the current item, unlocking it first when it is locked (a prompt); never an
//           older one. Items whose order the store hides (locked, as gnome-keyring hides them
//           after loading their collection locked) are unlocked first when they may hold the
//           latest write. With no item and no collection to write to: Failure::no_keyring.
//   store   writes a new item into the collection writes go to, stamped past every item of the
//           reference (items whose stamp the store hides are unlocked first, a prompt), then
//           removes the reference's items that certainly hold older writes, so that a failed
//           write never loses the only copy and a write never removes its own item. Items in
//           locked collections stay (removing them would prompt); lookups pass over them.
//           Failure::no_keyring when there is no collection to write to.
// Writes go to the collection the "default" alias names, else to the "login" collection. An item
// that a concurrent write removes meanwhile is passed over, and a lookup whose items all went
// that way looks again.
#pragma once

#include <libsecret/secret.h>

#include "vault/call.h"

namespace vault::detail {

// Starts the call's lookup or store on `service`, which the steps keep for as long as they run.
void start_item_steps(SecretService* service, const CallRef& call);

}  // namespace vault::detail
