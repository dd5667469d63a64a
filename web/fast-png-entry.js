// The PNG coder the page uses, bundled into one module for the page and its
// worker (module workers take no import map).
export { decode, encode, hasPngSignature } from 'fast-png';
