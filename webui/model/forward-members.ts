/// Gives a class the members of its parts under the same names: reading or
/// setting one reads or sets the part's, calling one calls the part's method
/// on the part. A part is held in a field of the instance; its members are
/// the methods and accessors of its class (a class field of a `.svelte.ts`
/// class made with `$state` or `$derived` is an accessor). The class
/// declares the members it offers by merging an interface that picks them
/// from the parts' types.

/// Defines on `owner`'s prototype a forwarder for every member of each part
/// class in `parts` (by the field that holds the part), except the members
/// the owner defines itself. Two parts with a member of the same name are a
/// fault.
export function forwardMembers(
  owner: abstract new (...args: never[]) => object,
  parts: Readonly<Record<string, abstract new (...args: never[]) => object>>
): void {
  const own = new Set(Object.getOwnPropertyNames(owner.prototype));
  for (const [field, part] of Object.entries(parts)) {
    for (const name of Object.getOwnPropertyNames(part.prototype)) {
      if (name === 'constructor' || own.has(name)) continue;
      if (Object.hasOwn(owner.prototype, name)) throw new Error(`two parts have a member ${name}`);
      const method = Object.getOwnPropertyDescriptor(part.prototype, name)?.value;
      Object.defineProperty(
        owner.prototype,
        name,
        typeof method === 'function'
          ? {
              value(this: Record<string, Record<string, (...args: unknown[]) => unknown>>, ...args: unknown[]) {
                return this[field][name](...args);
              }
            }
          : {
              get(this: Record<string, Record<string, unknown>>) {
                return this[field][name];
              },
              set(this: Record<string, Record<string, unknown>>, value: unknown) {
                this[field][name] = value;
              }
            }
      );
    }
  }
}
