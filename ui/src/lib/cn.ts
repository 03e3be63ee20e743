import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

// Joins class lists so that a caller's class replaces a conflicting default instead of sitting beside it.
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
